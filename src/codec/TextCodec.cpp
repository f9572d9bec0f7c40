#include "codec/TextCodec.h"
