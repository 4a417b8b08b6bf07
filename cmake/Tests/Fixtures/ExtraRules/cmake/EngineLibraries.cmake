# A file system whose tests use its archive writer, the 2D solver and the game's scripts.
engine_library(Core          FOLDERS Runtime/Core)
engine_library(FileSystem    FOLDERS Runtime/Player/FileSystem                DEPENDS Core
                             TESTS ArchiveWriter)
engine_library(ArchiveWriter FOLDERS Runtime/Player/FileSystem/Archive/Writer DEPENDS FileSystem)
engine_library(Physics2D     FOLDERS Modules/Physics2D                        DEPENDS Core)
# The game's scripts: Core only through the module registration header.
engine_library(GameScripts   FOLDERS Game/Scripts                             DEPENDS Core)
