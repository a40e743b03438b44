// src/editor/editor.h — the full-screen text editor
#pragma once

void RunEditor();
