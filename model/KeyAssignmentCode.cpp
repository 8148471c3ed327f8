#include "model/KeyAssignmentCode.h"
