#include "model/KeyUsageTable.h"

// Filled in with the vocabulary; this placeholder only lets the skeleton link.
