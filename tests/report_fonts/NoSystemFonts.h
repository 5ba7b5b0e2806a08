#pragma once
// A test program that must see no font of the machine: before main (and so
// before the application asks fontconfig anything), fontconfig is given a
// configuration that names no font folder, removed at exit. Define one
// instance at namespace scope, before anything else of the program.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

struct NoSystemFonts {
    QString folder = QDir::tempPath() + QStringLiteral("/murva-no-fonts-%1").arg(QCoreApplication::applicationPid());
    QString file = folder + QStringLiteral("/fonts.conf");
    NoSystemFonts()
    {
        QDir().mkpath(folder);
        QFile conf(file);
        if (conf.open(QIODevice::WriteOnly))
            conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "  <cachedir>" + folder.toUtf8() + "/cache</cachedir>\n</fontconfig>\n");
        qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
    }
    ~NoSystemFonts() { QDir(folder).removeRecursively(); }
};
