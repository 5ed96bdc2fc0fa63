#include "puzzlefile/puzzlefile.h"
