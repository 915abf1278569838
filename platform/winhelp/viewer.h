// The one help viewer window of the process.
#pragma once

#include "platform/winhelp.h"

namespace platform::help {

void OpenViewer(HelpFile file, size_t topic);
void ShowTopic(size_t topic, bool remember);
void CloseViewer();

}  // namespace platform::help
