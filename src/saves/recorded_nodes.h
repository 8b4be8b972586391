#pragma once

#include "saves/file_descriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// How the journal knows what a save made, and whether a name still holds it: a folder or file by its identity
// "KIND DEVICE NODE BIRTH" (BIRTH its birth time or "-", so that a node number used again is not taken for it),
// before it is made by the intent "KIND ? ? TIME". Once the save's work is complete, what each holds follows as
// "SIZE:SECONDS.NANOSECONDS:DIGEST" (its size, time of last write, and a digest of a file's first bytes or of a
// folder's names): a share mounted again under its device may number its nodes afresh, and what still holds that
// is known all the same. A turn file, whose name every save shares and which a share numbering nodes by name
// shows as another node, by its content: "t DEVICE NODE DIGEST"; its intent never stands for what is in the
// name, as an empty turn file may be another machine's, just made.
namespace qm {

// A decimal number written by this program, and nothing else.
std::optional<quint64> parseNumber(const QByteArray& text);

// The identity of an open folder or regular file, else empty (`unreadable`: why it cannot be looked at).
QByteArray identityOf(int fd, int* unreadable = nullptr);
QByteArray intentOf(bool folder);
QByteArray turnIdentityOf(int fd, const QByteArray& content);
// The identity `recorded` with what the open node holds now; empty where it is no longer the node recorded or
// cannot be read.
QByteArray heldIdentityOf(int fd, const QByteArray& recorded);
// Whether the open node is the one the identity recorded.
bool isNodeOf(const QByteArray& recorded, int fd);
// Whether the text is an identity or an intent as recorded.
bool isIdentity(const QByteArray& text);

// What stands in a name a save recorded making.
enum class Standing {
    Gone,     // nothing
    Recorded, // the node recorded, or what a save killed after recording only its intent may have left
    Other,    // something else
    Unproved, // another node of its kind on its device, where the file system tells no birth time (a share mounted
              // again may have numbered it afresh), holding other than the save last knew: not proved either way
    Unknown,  // it cannot be looked at (errno says why): its disk or share gone, say
};
// Looks at `name` of the open folder, no link followed, against what a save recorded of it (one node, two where
// an exchange brought the old target out there, or the intent): the node recorded, or one of its kind, device
// and birth holding what the save last knew; `opened` is the node where it is the one.
Standing standingOf(int folder, const QByteArray& name, const std::vector<QByteArray>& identities, FileDescriptor* opened = nullptr);

// What a save recorded making: `name` in the target's folder (`base` empty) or in the user's own folder
// `base`, "FOLDER/NAME" being a file in a folder made before.
struct MadeItem {
    QString base;
    QByteArray name;
    QByteArray identity;
};
// Whether a name recorded for a file made is one name, or a folder's name and one name in it.
bool isRecordedName(const QByteArray& name);

// The names an entry recorded directly in a folder, each with its identities, and what in it the save made.
struct MadeName {
    QString base;
    QByteArray name;
    std::vector<QByteArray> identities;
    bool made = false; // recorded as made, not only intended
    std::vector<std::pair<QByteArray, std::vector<QByteArray>>> inside;
};
std::vector<MadeName> madeNames(const std::vector<MadeItem>& made);

// Opens the folder a recorded name lies in: the target's (`place`, not open where it is not the one
// recorded), or a folder of the user's own that nobody else may change on the way.
FileDescriptor openMadeBase(const QString& base, int place);

} // namespace qm
