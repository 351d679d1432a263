# The engine's folders in layer order: each may include only from itself and the folders before
# it. CMakeLists.txt builds one library per folder from this list, and scripts/check-layering reads
# it, so a new folder is added here, at its place, and nowhere else.
set(ORVANTA_ENGINE_FOLDERS Core Text IO Web Device Services Platform Render Input UI Audio Map)
