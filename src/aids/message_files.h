// src/aids/message_files.h — message files: nine messages, one a line
#pragma once

void MakeMessageFile();  // Alt-M: type the messages of a new file
void EditMessageFile();  // Alt-K: replace messages of a file
void LoadMessageFile();  // Alt-G: the file's messages into the slots, its name after "Msg:"
// Every slot a blank, as the screen first stands.
void ClearMessageSlots();
