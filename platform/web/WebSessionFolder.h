#pragma once

#include <QDateTime>
#include <QString>

namespace zr {

// "yyyyMMddhhmmsszzz" of the moment, two letters 'a'..'y' and a digit '0'..'8'.
QString sessionFolderName(const QDateTime& moment);
// True for a name sessionFolderName can give.
bool isSessionFolderName(const QString& name);
// Makes a new, empty folder inside root (created with its parents when missing) under a fresh
// name; a name that is already taken is never reused. Returns the path ending with "/".
// EInOutError when no folder can be made.
QString createSessionFolder(const QString& root, QString* folderName = nullptr);
// Deletes the folder with everything in it, read-only files and folders too. EInOutError
// "File '<name>' can not be deleted.\r\nError code <n>" when a file stays. A missing folder is
// not an error.
void removeFolderTree(const QString& path);
// Removes the session folders a stopped server left behind; other entries stay. Returns how
// many were removed.
int removeStaleSessionFolders(const QString& root);

} // namespace zr
