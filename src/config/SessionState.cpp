#include "config/SessionState.h"
