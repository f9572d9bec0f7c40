#include "chat/Commands.h"
