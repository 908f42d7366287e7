// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/AccessibleText.h"

#include <array>

// What a screen reader says for each control of the options window, and the
// order Tab visits them in: row by row, as the window shows them. Where a
// control has a tooltip, its description says the same.
inline constexpr std::array<AccessibleText, 26> kOpsAccessibleTexts{{
    {"ComboEngines", "Voice engine", "Voice engines registered on your computer", "Label2_0"},
    {"Option1", "Male", "Checked when the chosen voice is a male one."},
    {"Option2", "Female", "Checked when the chosen voice is a female one."},
    {"Option3", "Neutral", "Checked when the chosen voice is neither male nor female."},
    {"Check7", "Fast CPU", "Releases system while talking.  For really fast CPU's."},
    {"Check8", "Slow CPU", "No buffering. Talks while music plays."},
    {"CmdOps_1", "Information",
     "Displays a General dialog box that gives the user general control of the text-to-speech "
     "engine."},
    {"CmdOps_3", "Lexicon",
     "Displays a Lexicon dialog box that allows the user to view and edit the pronunciation "
     "lexicon."},
    {"CmdOps_4", "Translate",
     "Displays a Translation dialog box that allows the user to control symbols, currencies, "
     "abbreviations, and number-translation techniques."},
    {"CmdOps_5", "Test", "Speaks a sentence with the chosen voice and speed."},
    {"HScroll1", "Voice Speed", "How fast the announcer speaks, in words per minute."},
    {"TxtNewsHost", "Headlines from",
     "A host name, or the http:// or https:// address of an RSS or Atom feed.", "LblNewsHost"},
    {"Check1", "Loop", "Play all songs."},
    {"Check5", "Stay on Top", "Keeps ZA3-Revez on top of other windows."},
    {"Check2", "Random", "Randomize the  play selection."},
    {"Check9", "Hide Progress Bar", "Hides the progress bar."},
    {"Check10", "Name Artists", "The announcer names the artist and the song that comes next."},
    {"TimeScroll", "Time after how many songs", "Number of Songs."},
    {"NewsScroll", "News after how many songs", "Number of Songs."},
    {"Check3", "After random number of songs", "Announce time after random number of songs."},
    {"Check4", "Flushback", "Use this if playing, but you don't hear anything"},
    {"HScroll2", "Flushback amount", "Use if no sound is heard while playing."},
    {"TxtBroadcast", "Broadcast to",
     "Sends the station to an Icecast server as well: "
     "icecast://source:PASSWORD@host:8000/radio.mp3 (or .opus). Empty: not broadcast. "
     "Kept in a settings file only you can read.",
     "LblBroadcast"},
    {"CrossfadeBox", "Crossfade (seconds)",
     "Seconds a song starts under the end of the one before; 0 for none.", "LblCrossfade"},
    {"CmdOps_2", "Save", "Save changes"},
    {"CmdOps_0", "Cancel", "Cancel"},
}};

inline constexpr std::array<const char*, 26> kOpsTabOrder{
    "CmdOps_5", "ComboEngines", "Option1",      "Option2",    "Option3",     "Check7", "Check8",
    "CmdOps_1", "CmdOps_3",     "CmdOps_4",     "HScroll1",   "TxtNewsHost", "Check1", "Check5",
    "Check2",   "Check9",       "Check10",      "TimeScroll", "NewsScroll",  "Check4", "Check3",
    "HScroll2", "TxtBroadcast", "CrossfadeBox", "CmdOps_2",   "CmdOps_0"};
