# boot, pass the preloader, open the credits and come back
until preloader/playButton max 900
click preloader/playButton
until @TitleScreen
until idle
click title/credits_button
until @Credits
until idle
expect credits/back_button visible
shot credits.png
click credits/back_button
until @TitleScreen
until idle
expect title visible
expect @Credits count 0
