#pragma once

// For the entry points through which the application can end (a frame, the host's exit callback).
namespace appentry {

// Once the application has ended: the sound stops and the audio device is closed, as nothing may
// go on playing while the host closes its activity. Does nothing before the end, and only once.
void releaseIfEnded();

} // namespace appentry
