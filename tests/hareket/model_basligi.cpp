// Compiled without the CAD kernel's include folder: the motion model's header and the module's
// inner header must not need it.
#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/model.h"
