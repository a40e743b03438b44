// src/serial/port_dialog.h — the port parameters dialog
#pragma once

#include "host/port.h"

void PortDialog(Port port);
