#pragma once

// The start-up hooks of the foundation, in the order the process entry must
// run them before anything else logs or dispatches: the logging facade (level
// file, watcher, outputs), the performance output, the process-wide serial
// queue. Each runs once per process; later calls do nothing.
void MUPFoundationLoad();
