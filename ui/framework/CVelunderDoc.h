#pragma once
// The document of the document/view scheme the window is built on. The program's data lives in
// the registry, the UPS and the event log, so the document holds nothing and saves nothing.

class CVelunderDoc {};
