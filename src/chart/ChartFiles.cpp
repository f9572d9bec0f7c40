#include "chart/ChartFiles.h"
