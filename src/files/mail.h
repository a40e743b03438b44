// src/files/mail.h — mail capture
#pragma once

void CheckMailNotice();
void CloseMailFile();
// A character for the open mail file: the reply wait passes every received one while a
// pick-up has its file open.
void WriteMailFile(char c);
