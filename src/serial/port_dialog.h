// src/serial/port_dialog.h — the port parameters dialog
#pragma once

#include "serial/port.h"

void PortDialog(Port port);
