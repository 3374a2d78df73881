[playlist]
NumberOfEntries=3
File2=sub/06.mp3
Title2=Seis
file1 = ..\media\02 Bravo.wav
File10=http://radio.example/x
Title5=x
File999999999999=y
