// src/tnc/speed.h — stepping speed and shift
#pragma once

void StepSpeed(char direction);
