// Progression behaviours live in this folder.
