# A file system whose tests use its archive writer, and the 2D solver.
engine_library(Core          FOLDERS Runtime/Core)
engine_library(FileSystem    FOLDERS Runtime/Player/FileSystem                DEPENDS Core
                             TESTS ArchiveWriter)
engine_library(ArchiveWriter FOLDERS Runtime/Player/FileSystem/Archive/Writer DEPENDS FileSystem)
engine_library(Physics2D     FOLDERS Modules/Physics2D                        DEPENDS Core)
