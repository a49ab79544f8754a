// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString unquoted(const QString& value)
{
    // The length check keeps a lone quote, which both starts and ends the text, as it stands.
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    QString text;
    text.reserve(value.size() - 2);
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size() - 1 && (value[i + 1] == u'"' || value[i + 1] == u'\\'))
            text += value[++i];
        else
            text += c;
    }
    return text;
}

}

QString settingsKey(const QString& key)
{
#if defined(Q_OS_WIN)
    return key.toCaseFolded();
#else
    return key;
#endif
}

SettingsFile readSettingsFile(const QByteArray& bytes)
{
    SettingsFile file;
    QString section;
    const QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    int number = 0;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        ++number;
        // Trimming also takes the carriage return of a Windows line end.
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#')
            continue;
        if (line.front() == u'[' && line.back() == u']') {
            section = line.mid(1, line.size() - 2).trimmed().toString();
            // Keys under [General] get no prefix, just like keys above the first section.
            if (section.compare(u"General"_s, Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line without =, or with nothing before it, is passed over silently, though it still
        // counts in the numbering.
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed().toString();
        const QString key = settingsKey(section.isEmpty() ? name : section + u'/' + name);
        // Asked before the insert below, or every key would count as repeated.
        if (file.values.contains(key))
            file.repeated.insert(key, number);
        file.values.insert(key, unquoted(line.mid(equals + 1).trimmed().toString()));
    }
    return file;
}
