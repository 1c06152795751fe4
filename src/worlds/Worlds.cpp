// Worlds and story behaviours live in this folder.
