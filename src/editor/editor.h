// src/editor/editor.h — the full-screen text editor
#pragma once

// How the editor was called: set by its callers while it runs.
struct EditorState {
    bool EditExisting = false;
    bool EditorFromTitle = false;
};

extern EditorState Editing;

// Opens the editor on a new file (EditExisting off) or an existing one (EditExisting on;
// from the title screen with EditorFromTitle on, a missing file is made).
void EditTextFile();
void ShowEditorHelp();
