#pragma once

// Hands the board page the factory of every chip family this build has.
// Called once at start-up, before the board page creates its applets.
void registerChipFamilies();
