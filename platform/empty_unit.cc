// Keeps a subsystem archive valid while it has no sources of its own.
