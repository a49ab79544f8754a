// SPDX-License-Identifier: GPL-3.0-or-later
// Records the two pictures from their SVGs as QPictures, for a build that
// has no Qt SVG (Windows): record_pictures DIR writes DIR/dancer.qpic and
// DIR/dinosaur.qpic.
#include "screenkit/Picture.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    // Text and fonts play no part; a painter needs the application.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: record_pictures DIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const QString& name : {u"dancer"_s, u"dinosaur"_s}) {
        const QString target = dir.filePath(name + u".qpic"_s);
        if (!VectorPicture::record(u":/pictures/"_s + name + u".svg"_s).save(target)) {
            std::fprintf(stderr, "record_pictures: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
