// src/tnc/speed.h — stepping speed and shift
#pragma once

// direction 'U' (Up arrow) steps the shift, 'L' and 'R' (Left and Right arrow) lower and raise
// the speed.
void StepSpeed(char direction);
