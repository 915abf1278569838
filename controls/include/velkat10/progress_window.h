// The progress window of the library as a reporter of the progress
// protocol. REGISTERSLIDER binds it when nothing else is bound; a program
// or test that bound another reporter can bind this one back.
#pragma once

#include <memory>

#include "velkat10/progress.h"

#pragma GCC visibility push(default)

namespace velkat10 {

std::shared_ptr<ProgressReporter> ProgressWindowReporter();

}  // namespace velkat10

#pragma GCC visibility pop
