#pragma once

#include "EnemyData/Enemy.h"
