# The application's folders in layer order, lowest first: each may include only from itself and
# the folders before it ("." is the start-up at the top of App/: the command line, exit statuses,
# engine settings, start checks and GameStart; App/main.cpp stands above them all).
# scripts/check-layering reads this list and CMakeLists.txt refuses a folder under App/ that is
# not in it, so a new folder is added here, at its place, and nowhere else.
set(ORVANTA_APP_FOLDERS Scenes Pictures Pilot . Headless Desktop)
