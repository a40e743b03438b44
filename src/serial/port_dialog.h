// src/serial/port_dialog.h — the port parameters dialog
#pragma once

void PortDialog(int port);
