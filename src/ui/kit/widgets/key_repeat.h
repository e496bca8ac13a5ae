#pragma once

class QCoreApplication;

namespace quaymark {

// Makes Qt's repeat flag true of every repeat of a held key. Qt's X11 platform hands a repeat on
// unflagged now and then: the server sends each one as a release and a press of one timestamp,
// and Qt flags the pair only when it has read the press by the time it handles the release. Such
// a press comes the very millisecond its key was let go, which no hand does, so it goes on
// flagged as the repeat it is: buttons then act once for a held Space or Return, and a held key
// never confirms a two-press action. Installed on the application once, before any window shows.
void mendKeyRepeats(QCoreApplication& app);

} // namespace quaymark
