// Volume optimization: scales the current wave in place so that its loudest
// sample reaches full scale.
#pragma once

// Works on CurrentWave; shows the wait cursor while it runs.
void OptimizeVolume();
