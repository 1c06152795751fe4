// Front-end behaviours live in this folder.
