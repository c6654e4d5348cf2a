# The stage solver: a library that searches a stage's input through the game's own frame step. It
# writes nothing into the pack; `zandelquest solve` and `zq_stagecheck --solve` use it.
set(ZQ_SOLVER_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(zq_solver STATIC ${ZQ_SOLVER_DIR}/Explorer.cpp ${ZQ_SOLVER_DIR}/Gestures.cpp ${ZQ_SOLVER_DIR}/NearMisses.cpp ${ZQ_SOLVER_DIR}/Playback.cpp
                             ${ZQ_SOLVER_DIR}/Route.cpp ${ZQ_SOLVER_DIR}/RoutePicture.cpp ${ZQ_SOLVER_DIR}/Shortener.cpp ${ZQ_SOLVER_DIR}/SolveReport.cpp ${ZQ_SOLVER_DIR}/Solver.cpp
                             ${ZQ_SOLVER_DIR}/StageGoal.cpp ${ZQ_SOLVER_DIR}/Windows.cpp)
target_include_directories(zq_solver PUBLIC ${ZQ_SOLVER_DIR})
target_link_libraries(zq_solver PUBLIC hostlib)
