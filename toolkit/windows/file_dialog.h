#pragma once
// Asking the user where to save a file, which files to open, or which folder, as the desktop's
// own dialogs do. Like a message box it is modal to the procedure chain that asks: that chain's
// windows are inert until it is answered, other chains' windows keep running.
#include "toolkit/procedures/task.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// Not an aggregate, for the same g++ 12 reason as MessageDef.
struct SaveFileRequest {
    SaveFileRequest() = default;
    SaveFileRequest(std::string caption, std::string suggested, std::string filter)
        : caption(std::move(caption)), suggested(std::move(suggested)), filter(std::move(filter)) {}
    std::string caption;
    std::string suggested; // the path the dialog opens with
    std::string filter;    // "PDF files (*.pdf)"
    bool existing = false; // a file to read: one that exists, chosen with the open dialog
    friend bool operator==(const SaveFileRequest&, const SaveFileRequest&) = default;
};

// Shows the dialog and waits (co_await) for the chosen path; empty when the user cancelled.
// The save dialog asks before it replaces a file that exists.
Task<std::string> askSaveFile(SaveFileRequest request);

// Test seam: while set, every save and open dialog is answered by this function instead of a
// person; an empty answer is a cancel. An empty function removes the seam.
using SaveFileAnswerer = std::function<std::string(const SaveFileRequest&)>;
void setSaveFileAnswerer(SaveFileAnswerer answerer);

// Asking for a folder (a catalogue's), as the desktop's own folder dialog does, with the means to
// make a new one there. Empty when the user cancelled.
struct FolderRequest {
    FolderRequest() = default;
    FolderRequest(std::string caption, std::string start)
        : caption(std::move(caption)), start(std::move(start)) {}
    std::string caption;
    std::string start;     // the folder the dialog opens in
    bool mayBeNew = false; // a typed name of no folder yet is made, as New Folder would
};
Task<std::string> askFolder(FolderRequest request);

// Test seam, as setSaveFileAnswerer: every folder dialog is answered by this function.
using FolderAnswerer = std::function<std::string(const FolderRequest&)>;
void setFolderAnswerer(FolderAnswerer answerer);

struct OpenFilesRequest {
    OpenFilesRequest() = default;
    OpenFilesRequest(std::string caption, std::string folder, std::string filter)
        : caption(std::move(caption)), folder(std::move(folder)), filter(std::move(filter)) {}
    std::string caption;
    std::string folder; // where the dialog opens; empty: the working directory
    std::string filter; // "Pictures (*.jpg *.png);;All files (*)"
    friend bool operator==(const OpenFilesRequest&, const OpenFilesRequest&) = default;
};

// Asks for one existing file or more to open, modal as the save dialog; none when cancelled.
Task<std::vector<std::string>> askOpenFiles(OpenFilesRequest request);

// Test seam, as for the save dialog.
using OpenFilesAnswerer = std::function<std::vector<std::string>(const OpenFilesRequest&)>;
void setOpenFilesAnswerer(OpenFilesAnswerer answerer);

} // namespace rt
