// The game side of the platform services lives in this folder.
