#pragma once
// A few threads for painting work that splits into independent jobs (images of their own, or
// rows of one image that do not overlap).
#include <functional>

// Runs job(0) .. job(count - 1) on the calling thread and up to ParallelThreadCount() - 1
// helper threads, and returns when every job is done; one batch at a time, never from
// inside a job. Jobs touch neither widgets nor the model.
void RunParallel(int count, const std::function<void(int)>& job);
// The most threads RunParallel uses, the caller included.
int ParallelThreadCount();
// Caps ParallelThreadCount() at most (at least 1), before the first batch; for measuring.
void LimitParallelThreads(int most);
