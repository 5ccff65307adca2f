// Stands below high/ and must not include it.
#include "high/High.h"
#include "low/Low.h"
