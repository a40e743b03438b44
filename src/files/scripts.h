// src/files/scripts.h — connect scripts
#pragma once

void RunScript();
