#include "audio/SampleRates.h"
