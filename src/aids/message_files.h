// src/aids/message_files.h — message files
#pragma once

void LoadMessageFile();
void EditMessageFile();
void MakeMessageFile();
