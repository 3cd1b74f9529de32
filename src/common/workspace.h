#pragma once
// Where the program reads its data and writes its files.
//
// Started in a folder that holds imag/ (the source folder, or a copy of the program's folders),
// everything is relative to the working directory. Started anywhere else (an installed program,
// from the desktop menu or any folder), the program uses the user's workspace:
//   $XDG_DATA_HOME/Pellidor (default ~/.local/share/Pellidor); %LOCALAPPDATA%\Pellidor on Windows.
// On first use the workspace gets Output/ and copies of the shipped NUVRA_CMD_FILES/ and
// Linker_template/, so users can add device files and edit templates; an existing part is never
// overwritten. Pictures are then read from the shipped data folder.
//
// The shipped, read-only data lies in share/pellidor beside the program's bin folder (installed),
// or in share/pellidor of the build folder (a program run from its build folder).

#include <QString>

namespace pellidor {

inline const QString kPicturesFolder = QStringLiteral("imag");
inline const QString kCommandFilesFolder = QStringLiteral("NUVRA_CMD_FILES");
inline const QString kTemplatesFolder = QStringLiteral("Linker_template");
inline const QString kOutputFolder = QStringLiteral("Output");

struct Workspace {
    QString folder;  // empty: the working directory

    // A path relative to the workspace: unchanged when it is the working directory.
    QString path(const QString& relative) const;
};

// The working directory when it holds imag/, else the user's workspace, made on first use. Throws
// Error naming the folder when the workspace cannot be made.
Workspace openWorkspace();

// The path of a picture such as "imag/oi.GIF": as given when the working directory holds imag/,
// else in the shipped data folder.
QString picturePath(const QString& relative);

// The user's workspace folder, whether it exists or not.
QString userWorkspaceFolder();

// Where the program keeps what it remembers between runs (not the user's files), whether it exists
// or not: $XDG_STATE_HOME/Pellidor (default ~/.local/state/Pellidor); %LOCALAPPDATA%\Pellidor\State
// on Windows.
QString userStateFolder();

// The shipped data folder, or empty text when none is found.
QString sharedDataFolder();

// Gives `folder` what a workspace holds: Output/, and copies of sharedFolder's NUVRA_CMD_FILES/
// and Linker_template/, each only where it is missing. A copy lands whole or not at all. Throws
// Error naming the folder that could not be made or the shipped folder that was not found.
void prepareWorkspace(const QString& folder, const QString& sharedFolder);

}  // namespace pellidor
