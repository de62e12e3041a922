// Compiled without the CAD kernel's include folder: the motion model's header must not need it.
#include "kmq/hareket/model.h"
#include "kmq/hareket/dinamik.h"
