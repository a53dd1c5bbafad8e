#pragma once
// The bundled demo session: a short session that uses the segment kinds the program can play.

class CVarnuDoc;

/// Resets `doc` to the demo session (10 minutes). UI thread.
void BuildDemoSession(CVarnuDoc& doc);
