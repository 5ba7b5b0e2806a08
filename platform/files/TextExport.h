#pragma once
#include "platform/files/ExportText.h"

#include <QSaveFile>
#include <QStringList>
#include <QVariantList>

namespace murva::files {

// A text export: one line per row, the values joined by ";" with no quoting,
// no header, CR LF line ends, Windows-1252. The lines go to a temporary file
// in the target's folder, which takes the target's place only at commit():
// an export that fails or is abandoned leaves an earlier file as it was.
class TextExport {
public:
    explicit TextExport(const QString &path);
    ~TextExport(); // without commit() the lines are thrown away

    // False when the file cannot be created (a missing folder); see errorString().
    bool open();
    // One line. With trailingSeparator every value is followed by ";", the
    // last one included (a few reports write their lines so). False once a
    // write failed (see failureWords()): the export stops there, it will not
    // be put in place.
    bool writeLine(const QStringList &values, bool trailingSeparator = false);
    // The same with the export text of each value (exportText()).
    bool writeValues(const QVariantList &values, bool trailingSeparator = false);
    // Puts the file in place; false (see failureWords()) when that fails.
    bool commit();
    QString errorString() const { return m_file.errorString(); }
    // What the user reads of a failed write or commit: a disk out of room
    // names its folder; any other failure names the file and the system's
    // reason.
    QString failureWords() const;
    const QString &path() const { return m_path; }

private:
    QString m_path;
    QSaveFile m_file;
    int m_errno = 0; // of the first failed write
};

} // namespace murva::files
