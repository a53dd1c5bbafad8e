#include "audio/engine/SampleRates.h"
