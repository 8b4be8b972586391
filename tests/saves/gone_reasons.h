#pragma once

// What a save must say where the disk or share of the folder it writes into is gone, judged by what
// happened to it: the folder named once, what became of its disk or share in the words of that, and
// never that a file does not exist or was replaced meanwhile, which would read as the user's file lost.

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace gone_reasons {

// What happened to the disk or share, and the words that say it.
enum class Happened {
    Disconnected, // pulled out, dropped or unmounted during the save: 断开 (disconnected)
    NotMounted,   // the folder's path leads beneath its unmounted disk or share: 没有挂载 (not mounted)
    ReadFailing,  // the share's connection broke and was made again during the save, dropping what was open
                  // on it: 读写出错 (read or write failing)
};

inline const char* wordsFor(Happened happened) {
    switch (happened) {
    case Happened::Disconnected:
        return "断开";
    case Happened::NotMounted:
        return "没有挂载";
    case Happened::ReadFailing:
        return "读写出错";
    }
    return "";
}

// Names the folder once, and says neither that something does not exist nor that the file was replaced, nor
// a bare error code: as far as a driver that hides what became of its disk lets anything be said.
inline ::testing::AssertionResult misleadsNot(const QString& reason, const QString& folder) {
    auto failed = [&](const std::string& why) {
        return ::testing::AssertionFailure() << why << ": \"" << reason.toStdString() << '"';
    };
    if (reason.count(QStringLiteral("文件夹“%1”").arg(folder)) != 1)
        return failed("does not name the folder " + folder.toStdString() + " once");
    for (const QString& misleading : {QStringLiteral("不存在"), QStringLiteral("被替换"), QStringLiteral("代码")})
        if (reason.contains(misleading))
            return failed("says " + misleading.toStdString());
    return ::testing::AssertionSuccess();
}

// Says what happened to the disk or share, in its words, and misleads not.
inline ::testing::AssertionResult saysGone(const QString& reason, const QString& folder, Happened happened) {
    const QString words = QString::fromUtf8(wordsFor(happened));
    if (!reason.contains(words))
        return ::testing::AssertionFailure() << "does not say " << words.toStdString() << ": \"" << reason.toStdString() << '"';
    return misleadsNot(reason, folder);
}

} // namespace gone_reasons
