// src/files/mail.h — mail capture
#pragma once

void CheckMailNotice();
void CloseMailFile();
