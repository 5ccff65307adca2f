// Stands below high/ and must not include it.
#include "low/Low.h"

#include "high/High.h"
