#pragma once

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QString>

#include <functional>

namespace murva::test {

// A file an earlier run left where the export is about to write.
inline bool leaveFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("anterior") > 0;
}

// A modal handler that names `path` in the save dialog it is shown and tells, through `asks`, whether
// that dialog would ask before replacing an existing file.
inline std::function<int(QDialog &)> chooseInSaveDialog(const QString &path, bool *asks)
{
    return [path, asks](QDialog &d) {
        auto *save = qobject_cast<QFileDialog *>(&d);
        if (!save)
            return int(QDialog::Rejected);
        *asks = !save->testOption(QFileDialog::DontConfirmOverwrite);
        save->selectFile(path);
        return int(QDialog::Accepted);
    };
}

} // namespace murva::test
