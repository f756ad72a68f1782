#pragma once

// The start-up switches (options.ini) that choose between the classes of a
// board page variant.
struct ChipFamilyOptions
{
    // "sepic_applet": the KXL40561 SEPIC boards get the SEPIC applet rather
    // than the plain KXL40561 one.
    bool sepicApplet = false;
};

// Hands the board page the factory of every chip family this build has.
// Called once at start-up, before the board page creates its applets.
void registerChipFamilies(const ChipFamilyOptions &options = {});
